SOLUTION 1 # calcite_example_1
#name1	0	"example 1 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404-10 (2012)"
#Alk 	0.0025	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	10
	pH   	7.34
#---------------------------------
Alkalinity	2.5	# in mmol/L
Ca     	1.4
Mg     	0.23
Na     	0.3
K      	0.05
Cl     	0.25
N(5)   	0.15
S(6)   	0.38
P      	0
#---------------------------------
END
