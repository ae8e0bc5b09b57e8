SOLUTION 1 # calcite_example_7
#name1	0	"example 7 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404-10 (2012)"
#Alk 	0.00115	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	12
	pH   	7.59
#---------------------------------
Alkalinity	1.15	# in mmol/L
Ca     	1.3
Mg     	0.25
Na     	1.6
K      	0.15
Cl     	0.85
N(5)   	0.1
S(6)   	1.4
P      	0
#---------------------------------
END
