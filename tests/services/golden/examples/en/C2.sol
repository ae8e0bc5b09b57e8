SOLUTION 1 # calcite_example_2
#name1	0	"example 2 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404-10 (2012)"
#Alk 	0.00163	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	15
	pH   	7.8
#---------------------------------
Alkalinity	1.63	# in mmol/L
Ca     	0.75
Mg     	0.1
Na     	0.4
K      	0.1
Cl     	0.3
N(5)   	0.03
S(6)   	0.15
P      	0
#---------------------------------
END
