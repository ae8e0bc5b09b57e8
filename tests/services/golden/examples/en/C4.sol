SOLUTION 1 # calcite_example_4
#name1	0	"example 4 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404-10 (2012)"
#Alk 	0.00022	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	10
	pH   	5.6
#---------------------------------
Alkalinity	0.22	# in mmol/L
Ca     	0.15
Mg     	0.05
Na     	0.3
K      	0.1
Cl     	0.34
N(5)   	0.18
S(6)   	0.05
P      	0
#---------------------------------
END
